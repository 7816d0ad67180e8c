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
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      remove_tree(path);
    else
      unlink(path.c_str());
  }
  closedir(d);
  rmdir(dir.c_str());
}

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

RunResult run_program(const RunOptions& o) {
  RunResult r;
  std::string program = o.program.empty() ? VEXCHESS_BIN : o.program;
  std::string dir = make_temp_dir();
  if (dir.empty()) return r;
  for (const auto& kv : o.files) write_whole(dir + "/" + kv.first, kv.second);

  std::string input = o.input;
  int in_fd = -1, out_fd = -1, err_fd = -1;
  pid_t pid;
  if (o.pty) {
    int master;
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      prepare_terminal(0);
      exec_child(o, dir, program);
    }
    in_fd = out_fd = master;
    // Input written before the child has switched echo off would come back as output.
    for (int i = 0; i < 5000; i++) {
      termios t;
      if (tcgetattr(master, &t) == 0 && !(t.c_lflag & ECHO)) break;
      usleep(1000);
    }
    // ^D at the start of a line ends the input; a second one flushes a last partial line first.
    if (o.close_input) input += (input.empty() || input.back() == '\n') ? "\x04" : "\x04\x04";
  } else {
    int inp[2], outp[2], errp[2];
    if (pipe(inp) || pipe(outp) || pipe(errp)) return r;
    pid = fork();
    if (pid == 0) {
      dup2(inp[0], 0);
      dup2(outp[1], 1);
      dup2(errp[1], 2);
      close(inp[0]); close(inp[1]); close(outp[0]); close(outp[1]); close(errp[0]); close(errp[1]);
      exec_child(o, dir, program);
    }
    close(inp[0]); close(outp[1]); close(errp[1]);
    in_fd = inp[1]; out_fd = outp[0]; err_fd = errp[0];
  }
  signal(SIGPIPE, SIG_IGN);
  set_nonblocking(in_fd);
  set_nonblocking(out_fd);
  if (err_fd >= 0) set_nonblocking(err_fd);

  size_t written = 0;
  bool input_open = true, out_open = true, err_open = err_fd >= 0;
  int raw_status = 0;
  bool exited = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.timeout_ms);
  char buf[65536];
  while (out_open || err_open || !exited) {
    if (std::chrono::steady_clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (!exited && waitpid(pid, &raw_status, WNOHANG) == pid) exited = true;
    if (input_open && written == input.size() && o.close_input && !o.pty) {
      close(in_fd);
      input_open = false;
    }
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out_open) { fds[n] = {out_fd, POLLIN, 0}; out_i = n++; }
    if (err_open) { fds[n] = {err_fd, POLLIN, 0}; err_i = n++; }
    if (input_open && written < input.size() && !o.pty) { fds[n] = {in_fd, POLLOUT, 0}; in_i = n++; }
    if (o.pty && written < input.size()) {
      // The terminal shares one descriptor for both directions.
      ssize_t w = write(in_fd, input.data() + written, std::min<size_t>(input.size() - written, 512));
      if (w > 0) written += w;
    }
    if (n == 0) {
      usleep(2000);
      continue;
    }
    poll(fds, n, 20);
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(in_fd, input.data() + written, input.size() - written);
      if (w > 0) written += w;
      else if (w < 0 && errno != EAGAIN) { close(in_fd); input_open = false; }
    }
    if (out_i >= 0 && fds[out_i].revents) {
      ssize_t got = read(out_fd, buf, sizeof buf);
      if (got > 0) r.out.append(buf, got);
      else if (got == 0 || (errno != EAGAIN && errno != EINTR)) out_open = false;
    }
    if (err_i >= 0 && fds[err_i].revents) {
      ssize_t got = read(err_fd, buf, sizeof buf);
      if (got > 0) r.err.append(buf, got);
      else if (got == 0 || (errno != EAGAIN && errno != EINTR)) err_open = false;
    }
    // Under a pty the output never reaches end of file while the master is open; stop once the
    // program has gone and nothing more is buffered.
    if (o.pty && exited && out_i >= 0 && !(fds[out_i].revents & POLLIN)) out_open = false;
  }
  if (!exited) {
    waitpid(pid, &raw_status, 0);
  }
  r.status = r.timed_out ? -1 : decode_status(raw_status);
  if (input_open || o.pty) close(in_fd);
  if (!o.pty) close(out_fd);
  if (err_fd >= 0) close(err_fd);
  r.files = collect_files(dir);
  remove_tree(dir);
  return r;
}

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
