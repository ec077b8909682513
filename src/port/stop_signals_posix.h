// The signals that end a run, as a file written whole meets them on POSIX systems: a file that
// has a name while it is written is removed by any of them that can be caught, and they are held
// over the step that puts it in place, so that a run's status never says it was stopped once the
// file it was for is replaced.
#pragma once

namespace port {

// Makes every signal that ends a process and can be caught remove the file name (at most 31
// bytes) in folder before it ends the run as it would have, until ForgetWhenStopped. A signal
// that the process was started ignoring (as nohup ignores SIGHUP) stays ignored; a handler that
// was there before runs after the removal. One such file at a time.
void RemoveWhenStopped(int folder, const char* name);
void ForgetWhenStopped();

// Holds the signals that end a process from outside it (all but those a fault of its own raises)
// until ReleaseStops: one that arrives meanwhile waits, and is lost when the process exits first.
// Holding what is held already does nothing.
void HoldStops();
// Lets held signals in again, as they were before HoldStops; one that waits is taken now.
void ReleaseStops();

}  // namespace port
