// The screen's resolution, read once.
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

static QPoint screenDpi()
{
    static const QPoint dpi = [] {
        const QScreen* s = QGuiApplication::primaryScreen();
        const auto orDefault = [](qreal d) { return d >= 0.5 ? qRound(d) : 96; };
        return s ? QPoint(orDefault(s->logicalDotsPerInchX()), orDefault(s->logicalDotsPerInchY())) : QPoint(96, 96);
    }();
    return dpi;
}

int ScreenDpiX() { return screenDpi().x(); }
int ScreenDpiY() { return screenDpi().y(); }
