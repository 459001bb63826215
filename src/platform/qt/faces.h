#pragma once
// The faces the windows ask for by name and the installed faces that stand in for them, and the
// widening of a control to the text it shows in the face in use.
#include <QFont>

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

}  // namespace vorn::platform
