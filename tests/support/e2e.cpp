/*
 * Starts a program in a temporary directory of its own, talks to it through pipes or a
 * pseudo-terminal, and gathers its output, status and files. The Session carries the state between
 * calls: session_send and session_close_input only queue input or set flags, while session_pump
 * moves the bytes, watches the deadline and notices the exit, one short round at a time. The wait
 * functions and session_finish call it in a loop. session_start comes first and session_finish
 * last, because finishing closes the descriptors and deletes the directory. run_program is that
 * whole sequence for a run without a conversation.
 */
#include "tests/support/e2e.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as "", which lets session_wait_for_file poll for a file the
// program has not created yet.
std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_whole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string make_temp_dir() {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/vexchess-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  return dir ? dir : "";
}

void remove_tree(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    // lstat does not follow links: a link to a directory is unlinked itself, and nothing outside
    // the tree is deleted.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      remove_tree(path);
    else
      unlink(path.c_str());
  }
  closedir(d);
  rmdir(dir.c_str());
}

// Takes the top level only; subdirectories are skipped. stat follows links, so a link to a regular
// file is collected under the link's name.
std::map<std::string, std::string> collect_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  DIR* d = opendir(dir.c_str());
  if (!d) return files;
  while (dirent* e = readdir(d)) {
    std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[e->d_name] = read_whole(path);
  }
  closedir(d);
  return files;
}

// Runs in the forked child. It leaves through _exit so that the child neither flushes stdio
// buffers copied from the test process nor runs its exit handlers. A failed chdir shows up as
// status 126, a failed execv as 127.
[[noreturn]] void exec_child(const RunOptions& o, const std::string& dir, const std::string& program) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  for (const auto& kv : o.env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : o.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A terminal without echo and without output processing, so that what the test reads is
// exactly what the program wrote; canonical input stays on so ^D ends the input.
void prepare_terminal(int fd) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return;
  t.c_lflag &= ~(ECHO | ECHONL | ECHOE | ECHOK);
  t.c_oflag &= ~OPOST;
  tcsetattr(fd, TCSANOW, &t);
}

// An exit with 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int decode_status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

std::string RunResult::log() const { return file("vexchess.log"); }

std::string RunResult::file(const std::string& name) const {
  auto it = files.find(name);
  return it == files.end() ? "" : it->second;
}

bool RunResult::has_file(const std::string& name) const { return files.count(name) != 0; }

// The length is explicit because the text holds zero bytes: built from the pointer alone, the
// string would end after the five characters "VexCB".
const std::string kEmptyBook("VexCB\0\0\0\0", 9);

bool session_start(Session& s, const RunOptions& o) {
  s.options = o;
  std::string program = o.program.empty() ? VEXCHESS_BIN : o.program;
  s.dir = make_temp_dir();
  if (s.dir.empty()) return false;
  for (const auto& kv : o.files) write_whole(s.dir + "/" + kv.first, kv.second);
  // session_finish repeats these conditions to recognise the default book, so the two places must
  // change together.
  if (o.empty_book && o.program.empty() && !o.files.count("book.dat"))
    write_whole(s.dir + "/book.dat", kEmptyBook);
  if (o.pty) {
    int master;
    // The child gets the terminal as standard input, output and error, so error output lands in
    // s.out and err_fd stays -1.
    s.pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (s.pid == 0) {
      prepare_terminal(0);
      exec_child(o, s.dir, program);
    }
    s.in_fd = s.out_fd = master;
    // Input written before the child has switched echo off would come back as output.
    for (int i = 0; i < 5000; i++) {
      termios t;
      // Tries 5000 times with 1 ms between, at least five seconds in all, and then carries on even
      // if echo is still on.
      if (tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) break;
      usleep(1000);
    }
  } else {
    int inp[2], outp[2], errp[2];
    if (pipe(inp) || pipe(outp) || pipe(errp)) return false;
    s.pid = fork();
    if (s.pid == 0) {
      dup2(inp[0], 0);
      dup2(outp[1], 1);
      dup2(errp[1], 2);
      // The originals must go once they are duplicated: a child still holding inp[1] would never
      // see the end of its own input.
      close(inp[0]); close(inp[1]); close(outp[0]); close(outp[1]); close(errp[0]); close(errp[1]);
      exec_child(o, s.dir, program);
    }
    // The parent drops the child's ends for the same reason: with outp[1] or errp[1] open here,
    // read would never report end of file.
    close(inp[0]); close(outp[1]); close(errp[1]);
    s.in_fd = inp[1]; s.out_fd = outp[0]; s.err_fd = errp[0];
    s.err_open = true;
  }
  // Writing to a program that has gone then fails with EPIPE, which session_pump handles, instead
  // of killing the test process.
  signal(SIGPIPE, SIG_IGN);
  // A blocking write to a full pipe could deadlock: the program may itself be stuck until its
  // output is read.
  set_nonblocking(s.in_fd);
  set_nonblocking(s.out_fd);
  if (s.err_fd >= 0) set_nonblocking(s.err_fd);
  // One deadline covers the whole session, not each wait.
  s.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeout_ms);
  return true;
}

void session_send(Session& s, const std::string& text) {
  s.pending += text;
  if (!text.empty()) s.last_sent = text.back();
}

// Through pipes this only sets the flag; session_pump closes the descriptor once the pending input
// is written.
void session_close_input(Session& s) {
  if (s.closing) return;
  s.closing = true;
  // ^D at the start of a line ends a terminal's input; a second one flushes a last partial
  // line first.
  if (s.options.pty) s.pending += (s.last_sent == '\0' || s.last_sent == '\n') ? "\x04" : "\x04\x04";
}

bool session_running(const Session& s) { return s.out_open || s.err_open || !s.exited; }

// One round: writes what input it can, reads what output there is (waiting up to 20 ms).
void session_pump(Session& s) {
  // A child not yet reaped keeps session_running true after the kill, so the waiting loops test
  // timed_out as well, and session_finish does the reaping.
  if (std::chrono::steady_clock::now() > s.deadline) {
    s.timed_out = true;
    kill(s.pid, SIGKILL);
    s.out_open = s.err_open = false;
    return;
  }
  const bool pty = s.options.pty;
  if (!s.exited && waitpid(s.pid, &s.raw_status, WNOHANG) == s.pid) s.exited = true;
  if (s.input_open && s.pending.empty() && s.closing && !pty) {
    close(s.in_fd);
    s.input_open = false;
  }
  pollfd fds[3];
  int n = 0;
  int out_i = -1, err_i = -1, in_i = -1;
  if (s.out_open) { fds[n] = {s.out_fd, POLLIN, 0}; out_i = n++; }
  if (s.err_open) { fds[n] = {s.err_fd, POLLIN, 0}; err_i = n++; }
  // Asks for POLLOUT only when there is something to write; otherwise an idle writable pipe would
  // make poll return at once and the loop spin.
  if (s.input_open && !s.pending.empty() && !pty) { fds[n] = {s.in_fd, POLLOUT, 0}; in_i = n++; }
  if (pty && !s.pending.empty()) {
    // The terminal shares one descriptor for both directions.
    ssize_t w = write(s.in_fd, s.pending.data(), std::min<size_t>(s.pending.size(), 512));
    // After a short or failed write the rest stays in pending for the next round.
    if (w > 0) s.pending.erase(0, w);
  }
  if (n == 0) {
    usleep(2000);
    return;
  }
  poll(fds, n, 20);
  char buf[65536];
  if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
    ssize_t w = write(s.in_fd, s.pending.data(), s.pending.size());
    if (w > 0) {
      // A pipe may take only part of the text. EAGAIN keeps it for later, while any other error
      // means that nobody reads it, so the input is closed and dropped.
      s.pending.erase(0, w);
    } else if (w < 0 && errno != EAGAIN) {
      close(s.in_fd);
      s.input_open = false;
      s.pending.clear();
    }
  }
  if (out_i >= 0 && fds[out_i].revents) {
    // Zero bytes is end of file. Errors other than EAGAIN and EINTR end the stream too, such as
    // the EIO Linux gives on a master whose other side is closed.
    ssize_t got = read(s.out_fd, buf, sizeof buf);
    if (got > 0) s.out.append(buf, got);
    else if (got == 0 || (errno != EAGAIN && errno != EINTR)) s.out_open = false;
  }
  if (err_i >= 0 && fds[err_i].revents) {
    ssize_t got = read(s.err_fd, buf, sizeof buf);
    if (got > 0) s.err.append(buf, got);
    else if (got == 0 || (errno != EAGAIN && errno != EINTR)) s.err_open = false;
  }
  // Under a pty the output never reaches end of file while the master is open; stop once the
  // program has gone and nothing more is buffered.
  if (pty && s.exited && out_i >= 0 && !(fds[out_i].revents & POLLIN)) s.out_open = false;
}

// The output is searched before the running check, so text that arrived in the last read still
// counts. With "xab" unheard and texts {"b", "a"}, "a" at 1 beats "b" at 2: the result is 1 and
// heard moves to 2. On a tie the lower index wins.
int session_wait_for(Session& s, const std::vector<std::string>& texts) {
  for (;;) {
    size_t best = std::string::npos;
    int found = -1;
    for (size_t i = 0; i < texts.size(); i++) {
      size_t at = s.out.find(texts[i], s.heard);
      if (at < best) {
        best = at;
        found = static_cast<int>(i);
      }
    }
    if (found >= 0) {
      s.heard = best + texts[found].size();
      return found;
    }
    if (!session_running(s) || s.timed_out) return -1;
    session_pump(s);
  }
}

bool session_wait_for(Session& s, const std::string& text) {
  return session_wait_for(s, std::vector<std::string>{text}) == 0;
}

bool session_uci_start(Session& s, const RunOptions& options, const std::string& with_uci) {
  if (!session_start(s, options)) return false;
  session_send(s, "uci\n" + with_uci);
  return session_wait_for(s, "uciok\n");
}

std::string session_uci_search(Session& s, const std::string& line) {
  const size_t from = s.out.size();
  session_send(s, line);
  EXPECT_TRUE(session_wait_for(s, "bestmove ")) << s.out.substr(from);
  // Searching resumes just after "bestmove ", so this newline is the end of that very line.
  EXPECT_TRUE(session_wait_for(s, "\n"));
  return s.out.substr(from);
}

std::string session_file(const Session& s, const std::string& name) {
  return read_whole(s.dir + "/" + name);
}

bool session_wait_for_file(Session& s, const std::string& name, const std::string& text) {
  while (session_file(s, name).find(text) == std::string::npos) {
    if (!session_running(s) || s.timed_out) return false;
    // Pumping sets the pace of the polling and keeps the pipes drained, so the program cannot
    // stall on a full one.
    session_pump(s);
  }
  return true;
}

RunResult session_finish(Session& s) {
  RunResult r;
  if (s.options.close_input) session_close_input(s);
  while (session_running(s) && !s.timed_out) session_pump(s);
  // Reached without an exit only after a timeout; the child has been killed, so this blocking wait
  // is short and leaves no zombie.
  if (!s.exited) waitpid(s.pid, &s.raw_status, 0);
  r.out = s.out;
  r.err = s.err;
  r.timed_out = s.timed_out;
  r.status = s.timed_out ? -1 : decode_status(s.raw_status);
  // Under a pty in_fd and out_fd are one descriptor, so it is closed here and skipped on the next
  // line.
  if (s.input_open || s.options.pty) close(s.in_fd);
  if (!s.options.pty) close(s.out_fd);
  if (s.err_fd >= 0) close(s.err_fd);
  r.files = collect_files(s.dir);
  // The default book is left out of what the run wrote when the run left it as it was.
  if (s.options.empty_book && s.options.program.empty() && !s.options.files.count("book.dat") &&
      r.files.count("book.dat") && r.files["book.dat"] == kEmptyBook)
    r.files.erase("book.dat");
  remove_tree(s.dir);
  return r;
}

RunResult run_program(const RunOptions& o) {
  Session s;
  if (!session_start(s, o)) return RunResult{};
  session_send(s, o.input);
  return session_finish(s);
}

// "0000000012.000345: ready" becomes "ready"; a line without a stamp is kept. Every line of the
// result ends in a newline, even if the last one in the log did not.
std::string log_without_timestamps(const std::string& log) {
  static const std::regex stamp("^[0-9]{10}\\.[0-9]{6}: ");
  std::string result;
  for (const std::string& line : split_lines(log)) {
    std::smatch m;
    if (std::regex_search(line, m, stamp))
      result += line.substr(m.length(0));
    else
      result += line;
    result += '\n';
  }
  return result;
}

// "a\r\n\nb" gives "a", "" and "b". A final newline adds no empty line, and a '\r' is dropped only
// right before a newline.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

bool contains(const std::string& text, const std::string& needle) {
  return text.find(needle) != std::string::npos;
}

std::string testdata_path(const std::string& name) {
  std::string path = std::string(VEX_TESTDATA_DIR) + "/" + name;
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? path : "";
}

std::string program_in_path(const std::string& name) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH stands for the current directory.
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0)
      return candidate;
  }
  return "";
}
