#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tickvane {

// The program's pictures, drawn in code at the device pixel ratio they are shown at, so they are
// sharp on any screen. Names are the resource names the windows use: "IDB_NEXT" (and its pressed
// "IDB_NEXTSEL"), "IDB_NOWARROW", "IDB_NOWBUBBLE", "IDB_LIVEHELP" ("IDB_LIVEHELPSEL"), "IDB_LOGO",
// "IDB_ARROWBUTTON" and "IDB_ARROWBUTTONSEL", the results' faces "IDB_HAPPY" and "IDB_SAD" and
// "IDB_BLACKARROW". An unknown name gives a null pixmap.
QPixmap Picture(const QString& name, qreal devicePixelRatio = 1.0);

// The size of a picture in logical pixels; empty for an unknown name.
QSize PictureSize(const QString& name);

} // namespace tickvane
