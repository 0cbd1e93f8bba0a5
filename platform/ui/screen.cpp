// The screen's resolution, read once.
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

static int screenDpi(bool x)
{
    static const int dpiX = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? qRound(s->logicalDotsPerInchX()) : 96;
    }();
    static const int dpiY = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? qRound(s->logicalDotsPerInchY()) : 96;
    }();
    return x ? dpiX : dpiY;
}

int ScreenPixelsPerInchX() { return screenDpi(true); }
int ScreenPixelsPerInchY() { return screenDpi(false); }
