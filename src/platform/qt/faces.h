#pragma once
// The faces the windows ask for by name and the installed faces that stand in for them, and the
// widening of a control to the text it shows in the face in use.
#include <QFont>

#include <vector>

class QWidget;

namespace vorn::platform {

// The dialogs' face, "MS Sans Serif" of 11 pixels.
QFont dialogFont();
// The reports' face, "Courier New" of 11 points.
QFont reportFont();

// Maps each face the windows name to installed faces of the same metrics ("Courier New" to
// Liberation Mono) or, for the old bitmap faces, to the nearest outline face (Liberation Sans has
// the metrics of Arial, which the bitmap "MS Sans Serif" was replaced by); DejaVu stands in last.
// The application object calls it once.
void installFaceSubstitutes();

// The width a label, push button, check box or radio button needs to show its whole text in its
// own font (0 for other widgets).
int widthForText(const QWidget* control);
// Widens the control to `widthForText` when its width is less, keeping its left edge; returns its
// right edge.
int widenToText(QWidget* control);

// The width a window needs for its caption bar to show the whole caption beside the window's icon
// and title-bar buttons: a bar in the bold application font, as window managers commonly draw it,
// whose icon and buttons are each about as wide as the bar is high. 0 without a caption.
int widthForCaption(const QWidget* window);

// A row of controls laid out left to right: each is widened to its text and those after it move
// right so that no gap between two neighbours is less than it was. Returns the row's right edge.
int keepRowWhole(const std::vector<QWidget*>& row);

}  // namespace vorn::platform
