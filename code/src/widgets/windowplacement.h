#pragma once

// Where the program's windows open, and that they keep knowing where they are.
//
// A frameless window under an X11 window manager can be told by the window system that it stands at the
// screen's corner when it does not: when the window is mapped, the manager takes it into a frame that it
// has not placed yet while Qt asks where the window is, and sends no word when it then places the frame.
// Qt would then centre a dialog over that window, and open the lists of the window's combo boxes, from
// the corner. keepPlacementKnown watches a window from each show to its first expose; when the window
// system's idea of its position then differs from where the window was put, it puts it there once more,
// and the manager answers with the true position.

class QWidget;

// Moves window, a top-level about to be shown, so that its frame is centred over the frame of parent's
// window (a hidden one hands over to the window below it; with none shown, the active window), kept on
// that window's screen. False, and nothing moved, when there is no such window.
bool centreOverParent(QWidget *window, QWidget *parent);

// Keeps the window system's idea of the window's position right from each show on (above). Once per
// window; the keeper is a child of the window.
void keepPlacementKnown(QWidget *window);
