// The window bench: starts a virtual X display (Xvfb), runs the real `marivo` window on it
// and prints one table: time to the first drawn frame, windows mapped, lines on stderr,
// CPU at rest, covered and minimised (on the end window of an automatic match and on the
// main menu), CPU during an automatic match, peak resident memory.
//
// Run by hand (bench/window_bench builds and starts it); CI never runs it. It watches the
// game from outside, as a player's desktop would: maps of top-level windows on the root,
// pixels of the game's window, and the process's CPU time and memory from /proc.
//
//   build/bench/window_bench --marivo build/marivo [--seed 3] [--size 1600x1600]
//   build/bench/window_bench --starts 10   (only start-up, ten times: first frame and memory)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void Fail(const std::string& message) {
  std::fprintf(stderr, "window_bench: %s\n", message.c_str());
  std::exit(1);
}

// CPU seconds (user + system) the process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A "Vm...:" line of /proc/<pid>/status in megabytes.
double StatusMegabytes(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  }
  return 0;
}

bool MapsLibrary(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(in, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The virtual display, on a free display number; stopped with the bench.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& size) {
    for (int n = 90; n < 140; ++n) {
      if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
          !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        name_ = ":" + std::to_string(n);
        break;
      }
    }
    if (name_.empty()) Fail("no free X display number in :90..:139");
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string screen = size + "x24";
      // -br: a black root, so an undrawn window reads black.
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    for (int i = 0; i < 200 && !display_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      display_ = XOpenDisplay(name_.c_str());
    }
    if (!display_) Fail("Xvfb did not start (is it installed? bench/window_bench installs it)");
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Display* X() const { return display_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

// One run of the game on the virtual display, watched from outside.
class GameRun {
 public:
  GameRun(VirtualDisplay& display, const std::string& marivo, const std::vector<std::string>& args)
      : display_(display), x_(display.X()) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) Fail("pipe failed");
    prefs_ = std::filesystem::temp_directory_path() / ("window_bench_prefs_" + std::to_string(getpid()));
    std::filesystem::remove(prefs_);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      setenv("DISPLAY", display.Name().c_str(), 1);
      std::vector<std::string> all{marivo, "--preferences", prefs_.string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(marivo.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~GameRun() {
    Stop();
    std::filesystem::remove(prefs_);
  }

  // Watches until `done` holds or `timeout` seconds pass; true when it held.
  bool WatchUntil(const std::function<bool()>& done, double timeout) {
    const auto end = Clock::now() + std::chrono::duration<double>(timeout);
    while (Clock::now() < end) {
      Pump();
      if (done()) return true;
      if (Exited()) return done();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Watch(double seconds) {
    WatchUntil([] { return false; }, seconds);
  }

  // Seconds from the fork to the first frame drawn in the window, once seen.
  std::optional<double> FirstFrame() const { return firstFrame_; }
  int WindowsMapped() const { return maps_; }
  int StderrLines() const { return static_cast<int>(std::count(err_text_.begin(), err_text_.end(), '\n')); }
  const std::string& Stderr() const { return err_text_; }
  bool StdoutHas(const char* text) const { return out_text_.find(text) != std::string::npos; }
  pid_t Pid() const { return pid_; }
  Window GameWindow() const { return window_; }
  bool Exited() {
    if (exited_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    return exited_;
  }

  // The window as a window manager minimises it: unmapped, then mapped again.
  void Unmap() {
    XUnmapWindow(x_, window_);
    XFlush(x_);
  }
  void Map() {
    XMapWindow(x_, window_);
    XFlush(x_);
  }

  // The game's window looks drawn: some of a few points are not black.
  bool LooksDrawn() {
    if (!window_) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x_, window_, &attributes) || attributes.map_state != IsViewable) return false;
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        XImage* image = XGetImage(x_, window_, attributes.width * i / 4, attributes.height * j / 4, 1, 1, AllPlanes, ZPixmap);
        if (!image) continue;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if (pixel & 0xffffff) return true;
      }
    }
    return false;
  }

  // Reads the process's memory high-water mark and ends it the way a desktop closes a
  // window.
  double PeakMegabytes() const { return peak_; }
  void Stop() {
    if (pid_ <= 0 || Exited()) return;
    peak_ = std::max(peak_, StatusMegabytes(pid_, "VmHWM:"));
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && !Exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Exited()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exited_ = true;
    }
  }
  void NotePeak() {
    if (!Exited()) peak_ = std::max(peak_, StatusMegabytes(pid_, "VmHWM:"));
  }

 private:
  void Pump() {
    while (XPending(x_)) {
      XEvent e;
      XNextEvent(x_, &e);
      if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(x_) && !e.xmap.override_redirect) {
        ++maps_;
        window_ = e.xmap.window;
      }
    }
    if (!firstFrame_ && LooksDrawn()) firstFrame_ = Seconds(start_, Clock::now());
    Drain(out_, out_text_);
    Drain(err_, err_text_);
  }
  static void Drain(int fd, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<size_t>(n));
  }

  VirtualDisplay& display_;
  Display* x_;
  std::filesystem::path prefs_;
  Clock::time_point start_;
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string out_text_, err_text_;
  bool exited_ = false;
  int maps_ = 0;
  Window window_ = 0;
  std::optional<double> firstFrame_;
  double peak_ = 0;
};

// Percent of one core the run used over `seconds` of watching.
double CpuPercent(GameRun& run, double seconds) {
  const double before = CpuSeconds(run.Pid());
  const auto t0 = Clock::now();
  run.Watch(seconds);
  return 100.0 * (CpuSeconds(run.Pid()) - before) / Seconds(t0, Clock::now());
}

// A plain window over the whole screen, as another application's window would cover the game.
class Cover {
 public:
  explicit Cover(Display* x) : x_(x) {
    const int screen = DefaultScreen(x);
    window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen), 0,
                                  WhitePixel(x, screen), WhitePixel(x, screen));
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;  // not counted as one of the game's windows
    XChangeWindowAttributes(x, window_, CWOverrideRedirect, &attributes);
    XMapRaised(x, window_);
    XFlush(x);
  }
  ~Cover() {
    XDestroyWindow(x_, window_);
    XFlush(x_);
  }

 private:
  Display* x_;
  Window window_;
};

struct Row {
  std::string what, value;
};

std::string Fixed(double v, int digits, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", digits, v, unit);
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Start-up alone, `count` times over (one run is noise on a shared machine): the first
// frame, the windows mapped, and the memory after a few seconds on the first screens.
std::vector<Row> StartRows(VirtualDisplay& display, const std::string& marivo, int count) {
  std::vector<double> first, peak;
  int maxMaps = 0;
  for (int i = 0; i < count; ++i) {
    GameRun run(display, marivo, {"--at", "3600"});
    if (!run.WatchUntil([&] { return run.FirstFrame().has_value(); }, 20))
      Fail("no frame drawn within 20 s:\n" + run.Stderr());
    run.Watch(4);  // past the splash, onto the loading screen and the menu
    maxMaps = std::max(maxMaps, run.WindowsMapped());
    run.NotePeak();
    run.Stop();
    first.push_back(*run.FirstFrame() * 1000);
    peak.push_back(run.PeakMegabytes());
  }
  const std::string of = " (" + std::to_string(count) + " starts)";
  return {{"fork -> first drawn frame, median" + of, Fixed(Median(first), 0, " ms")},
          {"fork -> first drawn frame, fastest", Fixed(*std::min_element(first.begin(), first.end()), 0, " ms")},
          {"windows mapped, most in a start", std::to_string(maxMaps)},
          {"peak resident memory, 4 s after start, median", Fixed(Median(peak), 1, " MB")}};
}

void PrintRows(const std::string& marivo, const std::string& size, const std::string& seed,
               const std::vector<Row>& rows) {
  size_t width = 0;
  for (const Row& r : rows) width = std::max(width, r.what.size());
  std::printf("window bench: %s on Xvfb %s, seed %s\n", marivo.c_str(), size.c_str(), seed.c_str());
  for (const Row& r : rows) std::printf("  %-*s  %s\n", static_cast<int>(width), r.what.c_str(), r.value.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string marivo = "build/marivo", size = "1600x1600", seed = "3";
  double settle = 4;
  int starts = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--marivo") marivo = argv[i + 1];
    else if (key == "--size") size = argv[i + 1];
    else if (key == "--seed") seed = argv[i + 1];
    else if (key == "--settle") settle = std::atof(argv[i + 1]);
    else if (key == "--starts") starts = std::atoi(argv[i + 1]);
    else Fail("unknown option " + key + " (--marivo PATH, --size WxH, --seed N, --settle S, --starts N)");
  }
  if (!std::filesystem::exists(marivo)) Fail(marivo + " does not exist; build it first");
  unsetenv("SDL_VIDEODRIVER");  // the real window, on the virtual display
  VirtualDisplay display(size);
  std::vector<Row> rows;

  if (starts > 0) {
    PrintRows(marivo, size, seed, StartRows(display, marivo, starts));
    return 0;
  }

  // Start-up, an automatic match, then the end window at rest: in the window, covered and
  // minimised. With --at, the automatic player plays one match and leaves its end window up.
  {
    GameRun run(display, marivo, {"--autoplay", "practice", "--seed", seed, "--at", "3600"});
    if (!run.WatchUntil([&] { return run.FirstFrame().has_value(); }, 20)) Fail("no frame drawn within 20 s:\n" + run.Stderr());
    run.Watch(1.0);  // maps that come after the first frame count too
    const int maps = run.WindowsMapped();
    const bool llvm = MapsLibrary(run.Pid(), "libLLVM");
    const int stderrLines = run.StderrLines();
    const double cpu0 = CpuSeconds(run.Pid());
    const auto t0 = Clock::now();
    if (!run.WatchUntil([&] { return run.StdoutHas("\"result\""); }, 900)) Fail("the automatic match did not end:\n" + run.Stderr());
    const double matchSeconds = Seconds(t0, Clock::now());
    const double matchCpu = 100.0 * (CpuSeconds(run.Pid()) - cpu0) / matchSeconds;
    if (run.Exited()) Fail("the game closed after the match; it needs --at to stay open");
    run.Watch(settle);
    const double rest = CpuPercent(run, 10);
    double covered = 0;
    {
      Cover cover(display.X());
      run.Watch(1);
      covered = CpuPercent(run, 10);
    }
    run.Watch(1);
    run.Unmap();
    run.Watch(1);
    const double minimised = CpuPercent(run, 10);
    run.Map();
    run.Watch(1);
    run.NotePeak();
    run.Stop();
    rows.push_back({"fork -> first drawn frame", Fixed(*run.FirstFrame() * 1000, 0, " ms")});
    rows.push_back({"windows mapped", std::to_string(maps)});
    rows.push_back({"stderr lines at start (no --log)", std::to_string(stderrLines)});
    rows.push_back({"LLVM loaded", llvm ? "yes" : "no"});
    rows.push_back({"CPU, automatic match in the window (" + Fixed(matchSeconds, 0, " s") + ")", Fixed(matchCpu, 1, " %")});
    rows.push_back({"CPU, end window at rest (10 s)", Fixed(rest, 2, " %")});
    rows.push_back({"CPU, end window covered (10 s)", Fixed(covered, 2, " %")});
    rows.push_back({"CPU, end window minimised (10 s)", Fixed(minimised, 2, " %")});
    rows.push_back({"peak resident memory", Fixed(run.PeakMegabytes(), 1, " MB")});
  }

  // Minimised and covered while a match goes on: the match keeps its clock.
  {
    GameRun run(display, marivo, {"--autoplay", "practice", "--seed", seed, "--at", "3600"});
    if (!run.WatchUntil([&] { return run.FirstFrame().has_value(); }, 20)) Fail("no frame drawn within 20 s");
    run.Watch(3);
    double covered = 0;
    {
      Cover cover(display.X());
      run.Watch(0.5);
      covered = CpuPercent(run, 10);
    }
    run.Unmap();
    run.Watch(0.5);
    const double minimised = CpuPercent(run, 10);
    run.Map();
    run.Stop();
    rows.push_back({"CPU, covered during the match (10 s)", Fixed(covered, 1, " %")});
    rows.push_back({"CPU, minimised during the match (10 s)", Fixed(minimised, 2, " %")});
  }

  // The main menu, where a player who opens the game and looks away leaves it.
  {
    GameRun run(display, marivo, {"--at", "3600"});
    if (!run.WatchUntil([&] { return run.FirstFrame().has_value(); }, 20)) Fail("no frame drawn within 20 s");
    run.Watch(settle + 6);  // the splash and the loading screen come first
    const double rest = CpuPercent(run, 10);
    double covered = 0;
    {
      Cover cover(display.X());
      run.Watch(1);
      covered = CpuPercent(run, 10);
    }
    run.Stop();
    rows.push_back({"CPU, main menu at rest (10 s)", Fixed(rest, 2, " %")});
    rows.push_back({"CPU, main menu covered (10 s)", Fixed(covered, 2, " %")});
  }

  PrintRows(marivo, size, seed, rows);
  return 0;
}
