#pragma once
// The installer's built-in pictures, drawn once on first use and kept.
#include <QPixmap>

const QPixmap& bannerImage();                 // 52 x 52, the banner's
const QPixmap& messageIcon();                 // 31 x 31, the questions' and the find-file dialog's
const QPixmap& featureIcon(bool install);     // 33 x 17, the feature tree's
const QPixmap& featureMenuIcon(int choice);   // 32 x 16, the feature menu's three entries
const QPixmap& helpImage();                   // the help page's
