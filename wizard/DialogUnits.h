// Dialog units, the measure of the screens' templates, turned into pixels.
// The one rule (docs/platform.md): the dialog font's average character width
// and height are the base units; x and width are multiplied by the width and
// divided by 4, y and height by the height and divided by 8, rounded to the
// nearest pixel.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The size of every screen's template, in dialog units.
inline constexpr QSize kWizardTemplateUnits(332, 202);

// The wizard's dialog font: Arial 8 pt, or the nearest font the system has;
// made smaller where a screen at 8 pt would not fit the primary screen's
// free area (a small screen, or a large font or scale setting).
QFont WizardDialogFont();

// Room for the window frame (caption and borders) that the desktop adds
// around a dialog, in pixels.
QSize WindowFrameSize();

// The font itself, or a smaller one with which a template of templateUnits
// (dialog units) plus a window frame of frame pixels fits into available.
QFont FontToFit(const QFont& font, const QSize& templateUnits, const QSize& frame, const QSize& available);

// A pixel measure of the templates' painting (the header's text margins),
// taken at the template font's 8 pt and 96 dpi and scaled with the dialog
// font's pixel size: smaller with a font that FontToFit made smaller, larger
// where the desktop's font dpi draws 8 pt in more pixels.
int ScaledPixels(int pixels, const QFont& dialogFont);

// The base units (average character width, character height) of a font.
QSize DialogBaseUnits(const QFont& font);

// A template rectangle in pixels, for the wizard's dialog font.
QRect DialogUnitsToPixels(const QRect& dialogUnits);
// The same for any base units (the rule alone, for tests).
QRect DialogUnitsToPixels(const QRect& dialogUnits, const QSize& baseUnits);
