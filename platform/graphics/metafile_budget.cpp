// Charging a metafile's drawing operations against what its size allows.
#include "platform/graphics/metafile_budget.h"

#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The unit of work is one pixel of a solid fill. A KiB of metafile may ask for this
// many: sixteen times the largest canvas (2^24 pixels), a few tenths of a second of
// drawing. Real drawings cover each pixel a few times in all.
constexpr double kUnitsPerKiB = double(int64_t(1) << 28);
// A hatched or patterned fill is drawn through a texture, several times a solid one.
constexpr double kPatternFactor = 6;
// Each span drawn costs about as much as this many pixels of a long one: a thin line
// is a span a pixel, a filled shape one a row between two of its edges.
constexpr double kSpanUnits = 1024;
// Setting up any operation, and each of its corners or glyphs.
constexpr double kOperationUnits = 64;
constexpr double kElementUnits = 16;

}  // namespace

TMetafileBudget::TMetafileBudget(int64_t fileBytes, const QRectF& canvas)
    : canvas_(canvas.normalized()), fileBytes_(std::max<int64_t>(fileBytes, 0))
{
    allowed_ = int64_t(kUnitsPerKiB) * std::max<int64_t>(1, (fileBytes_ + 1023) / 1024);
}

double TMetafileBudget::area(const QRectF& bounds) const
{
    const QRectF on = bounds.normalized().intersected(canvas_);
    return on.isEmpty() ? 0.0 : on.width() * on.height();
}

// The spans a path's outline makes on the canvas (widened by margin): each edge crosses
// as many rows as it descends (filled), or steps a pixel at a time along its longer
// side (stroked). Corners off the canvas are pulled onto its border first.
double TMetafileBudget::spans(const QPainterPath& path, double margin, bool stroked) const
{
    const QRectF box = canvas_.adjusted(-margin, -margin, margin, margin);
    auto onBox = [&](const QPointF& p) {
        const double x = std::isfinite(p.x()) ? p.x() : 0, y = std::isfinite(p.y()) ? p.y() : 0;
        return QPointF(std::clamp(x, box.left(), box.right()), std::clamp(y, box.top(), box.bottom()));
    };
    double sum = 0;
    QPointF prev;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF at = onBox(QPointF(e.x, e.y));
        if (!e.isMoveTo()) {
            const double dx = std::fabs(at.x() - prev.x()), dy = std::fabs(at.y() - prev.y());
            sum += stroked ? std::max(dx, dy) : dy / 2;
        }
        prev = at;
    }
    return sum;
}

void TMetafileBudget::charge(double units)
{
    if (!(units < double(allowed_ - spent_)))
        throw EInvalidGraphic(
            ReasonText("Die Metadatei verlangt mehr Zeichenarbeit, als ihre %1 Bytes beschreiben können",
                       "The metafile asks for more drawing than its %1 bytes can describe")
                .arg(fileBytes_));
    spent_ += int64_t(units);
}

void TMetafileBudget::Fill(const QPainterPath& path, bool patterned)
{
    charge(kOperationUnits + kElementUnits * path.elementCount() +
           area(path.controlPointRect()) * (patterned ? kPatternFactor : 1) + kSpanUnits * spans(path, 0, false));
}

void TMetafileBudget::FillRect(const QRectF& bounds, bool patterned)
{
    const QRectF r = bounds.normalized();
    charge(kOperationUnits + area(r) * (patterned ? kPatternFactor : 1) +
           kSpanUnits * std::clamp(r.height(), 0.0, canvas_.height()));
}

void TMetafileBudget::Stroke(const QPainterPath& path, double penWidth)
{
    const double w = std::max(1.0, std::isfinite(penWidth) ? std::fabs(penWidth) : 1e18);
    // Joins reach out up to a pen's width from the path; a thin pen touches its width
    // along the path, however large its bounds.
    const double widened = area(path.controlPointRect().adjusted(-w, -w, w, w));
    // Curves by their control polygons, which are no shorter: measuring a curve of huge
    // coordinates to a hundredth of a pixel would itself take long.
    double length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i), before = path.elementAt(i - 1);
        if (!e.isMoveTo())
            length += std::hypot(e.x - before.x, e.y - before.y);
    }
    const double along = length * (w + 1);
    charge(kOperationUnits + kElementUnits * path.elementCount() + std::min(widened, along) +
           kSpanUnits * spans(path, w, true));
}

void TMetafileBudget::Text(const QRectF& bounds, int glyphs)
{
    charge(kOperationUnits + kElementUnits * std::max(glyphs, 0) + area(bounds));
}
