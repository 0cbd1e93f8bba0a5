// Conveniences every implementation of the main window's services shares.
#include "app/services/main_window_services.h"

#include "app/commands/command_record.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

void TMainWindowServices::RunCode(uint8_t code)
{
    Record().SetCode(code);
    RunRecord(Window(), Record());
}

QMdiSubWindow* TMainWindowServices::AddChildWindow(QWidget* child, QSize size, Qt::WindowFlags flags)
{
    QMdiArea* mdi = ClientArea();
    QMdiSubWindow* sub = mdi->addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    const QSize area = mdi->viewport()->size();
    sub->resize(size.boundedTo(area));
    sub->show();
    // The area's own placement (beside the windows already open) may reach past its
    // edge; a frame whose least size is larger than asked grows as it shows.
    const QSize shown = sub->size().boundedTo(area);
    sub->setGeometry(QRect(QPoint(std::clamp(sub->x(), 0, std::max(area.width() - shown.width(), 0)),
                                  std::clamp(sub->y(), 0, std::max(area.height() - shown.height(), 0))),
                           shown));
    return sub;
}
