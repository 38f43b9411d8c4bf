#pragma once

// A window of many widgets costs the window's loop most at its ends: its first show and its deletion.
// These spread that work over turns of the loop for a window that can wait for it.

#include <QList>

#include <functional>

class QObject;
class QWidget;

// Work a window does in pieces, a turn of its loop each, must not run two pieces in one turn: a piece
// scheduled a millisecond after the one before is overdue when that one took longer, and the loop runs
// every overdue piece (of this chain and of any other) back to back before it reads the display again.
// Nor may a piece run in the turn right after a long one: a turn runs its due timers before it reads
// the display's events, so what the display sent during the long turn would wait for the piece as well.
// runInQuietTurn runs step in a later turn in which the thread has done next to nothing yet, after a
// turn that did next to nothing either; a turn that does not qualify (a window made, a piece of another
// chain, or the turn after one) passes it on to the next. It never starves: after kPatienceTurns such
// turns it runs in the next turn in which no other step has run, whatever else that turn did. Nothing
// runs if context goes first. For the window's thread only.
void runInQuietTurn(QObject *context, std::function<void()> step);
constexpr int kQuietTurnBusyMs = 2;
constexpr int kPatienceTurns = 20;

// The processor time the calling thread has used: what its loop spent on work, not waiting.
qint64 threadBusyNs();

// A window shown as it is made draws itself first a round trip later, when the display's expose comes:
// a piece of work it started in quiet turns as it was made would land in that drawing's turn, the
// longest the window has. runAfterFirstPaint holds step until the window has drawn once, then runs it
// in a quiet turn. A window not on show by the first quiet turn runs it then; one on show that has not
// drawn within kFirstPaintPatienceMs runs it all the same. Nothing runs if the window goes first.
void runAfterFirstPaint(QWidget *window, std::function<void()> step);
constexpr int kFirstPaintPatienceMs = 500;

// A new window's first drawing also pays for its surface: a top-level widget draws into a backing store
// of width x height x 4 bytes (3 MB for a 1043 x 705 dialog), new memory whose pages the first fill
// faults in one by one, several milliseconds on top of the drawing in the turn that first shows it. For
// a window that is made and then waits before it shows (a device read), prepareSurfaceInSlices makes the
// surface at the window's size now and touches it a band of rows a turn, so that the first show only
// draws. The window gets its native window at the first band if it has none yet. Each band comes in a
// quiet turn (runInQuietTurn). The bands stop when
// the window shows or goes; what they wrote is drawn over by the first show. The preparer is a child of
// the window named "vxSurfacePreparer" until the last band.
void prepareSurfaceInSlices(QWidget *window, int bands = 8);

// A window shown as it is made (a dialog made and shown in one action) cannot wait for the bands: its
// first drawing comes a round trip after the show. prepareSurfaceAside makes the surface at the window's
// size at once and has a thread of its own fault its pages in while the window's thread goes on to that
// drawing, which then finds them in place (each fault of a fresh page, zeroed by the system, is the
// bulk of a first fill). The pages' contents are left alone, so the drawing may overlap the thread's
// work. For a window on show with its native window made (its showEvent); does nothing for one whose
// surface already has its size.
void prepareSurfaceAside(QWidget *window);

// A closed window of many widgets takes tens of milliseconds to delete: each widget leaves the style
// sheet's caches and the focus chain, and a native child goes back to the display server. Deleted at
// once, it holds the window's loop all that time. deleteInTurns hides the window, then deletes the
// given parts of it (its pages, say) one a quiet turn of the loop (runInQuietTurn), and the window last.
//
// The window must be inert from the call on: nothing but the deletion may reach it. The caller cancels
// its jobs and timers and drops its own connections to it; the connections the window's children have
// to it, and the calls queued to it, are taken here, so that a part going away does not call it.
// Parts are the window's descendants (null ones are left out), deleted in the order given except that
// a page on show in a stack goes after the others: a stack that loses the page it shows shows another.
// A part already deleted when its turn comes is skipped.
void deleteInTurns(QWidget *window, const QList<QWidget *> &parts);
