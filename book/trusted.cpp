// Whose moves go into the book: titled players and a list of strong players by surname.
#include <cstring>

#include "book/book.h"

namespace {

// Surnames as PGN player tags write them ("Surname, Given"); a tag containing one of them
// is trusted. Short surnames carry the comma that follows them, so that they match no
// longer name.
const char* const trusted_players[] = {
    "Alekhine",   "Capablanca",  "Lasker",       "Steinitz",     "Morphy",
    "Euwe",       "Botvinnik",   "Smyslov",      "Tal,",         "Petrosian",
    "Spassky",    "Fischer",     "Karpov",       "Kasparov",     "Kramnik",
    "Anand",      "Topalov",     "Carlsen",      "Caruana",      "Nakamura",
    "Aronian",    "Giri",        "Nepomniachtchi", "Karjakin",   "Mamedyarov",
    "Grischuk",   "Radjabov",    "Gelfand",      "Ivanchuk",     "Shirov",
    "Leko",       "Svidler",     "Morozevich",   "Adams,",       "Short,",
    "Polgar",     "Korchnoi",    "Bronstein",    "Keres",        "Geller",
    "Larsen",     "Portisch",    "Timman",       "Ljubojevic",   "Beliavsky",
    "Yusupov",    "Salov",       "Kamsky",       "Bareev",       "Dreev",
    "Khalifman",  "Ponomariov",  "Kasimdzhanov", "Vachier-Lagrave", "Wojtaszek",
    "Harikrishna", "Navara",     "Dominguez",    "Jakovenko",    "Tomashevsky",
    "Andreikin",  "Eljanov",     "Vitiugov",     "Rapport",      "Firouzja",
    "Duda,",      "Vallejo",     "Movsesian",    "Akopian",      "Sutovsky",
    "Rublevsky",  "Malakhov",    "Bologan",      "Bacrot",       "Nisipeanu",
    "Volokitin",  "Naiditsch",   "Tiviakov",     "Reshevsky",    "Najdorf",
    "Gligoric",   "Rubinstein",  "Nimzowitsch",  "Tarrasch",     "Pillsbury",
    "Bogoljubov", "Flohr",       "Boleslavsky",  "Averbakh",     "Taimanov",
    "Polugaevsky", "Vaganian",   "Romanishin",   "Psakhis",      "Hubner",
    "Andersson",  "Seirawan",    "Nunn,",        "Speelman",     "Ribli",
    "Adorjan",    "Sveshnikov",  "Gulko",
};

static_assert(sizeof trusted_players / sizeof trusted_players[0] == 103,
              "the list holds 103 surnames");

int title_trusted(const char* title) {
  return title && (strcmp(title, "GM") == 0 || strcmp(title, "IM") == 0 ||
                   strcmp(title, "FM") == 0);
}

}  // namespace

int IsTrustedPlayer(const char* player) {
  if (!player) return 0;
  for (const char* name : trusted_players)
    if (strstr(player, name)) return 1;
  return 0;
}

int BookTrusted(const char* title, const char* player) {
  return title_trusted(title) || IsTrustedPlayer(player);
}
