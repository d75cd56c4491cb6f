#pragma once

#include <QPainter>
#include <QSizeF>

namespace tickvane {

// The results dialog's pictures, drawn into a box of `size` logical pixels: the happy and the sad
// face ("IDB_HAPPY", "IDB_SAD") and the black arrow that points at one's own high score
// ("IDB_BLACKARROW").
void DrawHappyFace(QPainter& painter, QSizeF size);
void DrawSadFace(QPainter& painter, QSizeF size);
void DrawBlackArrow(QPainter& painter, QSizeF size);

} // namespace tickvane
