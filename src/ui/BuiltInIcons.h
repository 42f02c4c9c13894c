#pragma once
// The pictures of message boxes and of the Yes, No, OK, Cancel and Close buttons, built into the
// program. The style's own look-up of them searches the icon theme and loads every image plugin,
// which the first windows cannot wait for; these are the pictures that look-up ends with here
// (the style's fallback pictures), so the boxes and buttons look as before.
#include <QPixmap>
#include <QStyle>

namespace vx {

// The built-in picture of sp; a null pixmap for any other.
QPixmap builtInPixmap(QStyle::StandardPixmap sp);

// A style drawing as the application's, giving the built-in pictures for those it has. Made once
// and owned by the application; widgets set it where they ask for those pictures.
QStyle* builtInIconStyle();

} // namespace vx
