// The product family's logo shown at the top right of every wizard screen
// (bitmap 131 of the screen templates). It is drawn, not loaded, so that it is
// sharp at any size the screen's dialog units give it.
#pragma once

#include <QPixmap>
#include <QSize>

// The logo drawn to fill size (its aspect kept, centred, on a transparent
// background), at the given device pixel ratio.
QPixmap LoadLogoBitmap(const QSize& size, qreal devicePixelRatio = 1.0);
