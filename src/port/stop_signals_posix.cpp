// The signals that end a run, removing the file being written and held over putting it in place.
#include "port/stop_signals_posix.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace port {
namespace {

// Signals that end a process by default and that a fault of the program's own raises: holding
// them would leave the fault nowhere to go.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// Signals that end a process by default and come from outside it (another process, the terminal,
// a timer, a limit reached), every real-time signal too.
sigset_t OutsideSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO}) {
    sigaddset(&set, signal);
  }
#ifdef SIGPWR
  sigaddset(&set, SIGPWR);
#endif
#ifdef SIGSTKFLT
  sigaddset(&set, SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(&set, signal);
  }
  return set;
}

bool IsFaultSignal(int signal) {
  for (const int fault : kFaultSignals) {
    if (signal == fault) {
      return true;
    }
  }
  return false;
}

// The file being written, as the handler finds it: a folder's descriptor and a name in it, both
// set before the handler can run. The handler may interrupt anything, so it reads only these,
// which nothing allocates.
struct Stopping {
  std::atomic<int> folder{-1};  // -1 while there is no file to remove
  char name[32] = {};
  struct sigaction before[NSIG] = {};  // each signal's handling before RemoveWhenStopped
  bool handled[NSIG] = {};             // the handler is there for the signal
  bool held = false;
  sigset_t before_held;
};
Stopping stopping;

void RemoveAndStop(int signal, siginfo_t* info, void*) {
  const int folder = stopping.folder.load();
  if (folder >= 0) {
    unlinkat(folder, stopping.name, 0);
  }
  sigaction(signal, &stopping.before[signal], nullptr);
  // The signal goes on as it would have gone without the handler: a fault of the program's own
  // comes again when the handler returns; any other is raised again, and taken once the handler
  // returns.
  if (!IsFaultSignal(signal) || info == nullptr || info->si_code <= 0) {
    raise(signal);
  }
}

// Puts the handler on signal, unless the process ignores it.
void Handle(int signal) {
  struct sigaction action = {};
  action.sa_sigaction = RemoveAndStop;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);
  if (sigaction(signal, nullptr, &stopping.before[signal]) == 0 &&
      stopping.before[signal].sa_handler != SIG_IGN) {
    stopping.handled[signal] = sigaction(signal, &action, nullptr) == 0;
  }
}

}  // namespace

void RemoveWhenStopped(int folder, const char* name) {
  std::strncpy(stopping.name, name, sizeof stopping.name - 1);
  stopping.folder.store(folder);
  const sigset_t outside = OutsideSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!stopping.handled[signal] &&
        (sigismember(&outside, signal) == 1 || IsFaultSignal(signal))) {
      Handle(signal);
    }
  }
}

void ForgetWhenStopped() {
  stopping.folder.store(-1);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (stopping.handled[signal]) {
      sigaction(signal, &stopping.before[signal], nullptr);
      stopping.handled[signal] = false;
    }
  }
}

void HoldStops() {
  if (!stopping.held) {
    const sigset_t outside = OutsideSignals();
    stopping.held = sigprocmask(SIG_BLOCK, &outside, &stopping.before_held) == 0;
  }
}

void ReleaseStops() {
  if (stopping.held) {
    stopping.held = false;
    sigprocmask(SIG_SETMASK, &stopping.before_held, nullptr);
  }
}

}  // namespace port
