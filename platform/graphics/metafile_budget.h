// The drawing work a metafile may ask for, in step with its size.
#pragma once

#include <QRectF>
#include <cstdint>

class QPainterPath;

// A metafile's canvas is bounded, its drawing is not: a record of a few bytes may stroke
// the whole canvas with a pen thousands of pixels wide. Whoever plays a metafile charges
// each drawing operation here, before drawing it, with an estimate of the pixels it
// touches (its bounds on the canvas, widened by the pen); past what the file's size
// allows, the charge raises EInvalidGraphic, so that a file costs time in step with its
// bytes. Ordinary drawings stay far below the allowance.
class TMetafileBudget {
public:
    // fileBytes: the metafile's size; canvas: the rectangle drawn into, in the
    // coordinates of the operations charged.
    TMetafileBudget(int64_t fileBytes, const QRectF& canvas);

    // Filling a path, or a rectangle; a patterned or hatched brush costs more a pixel
    // than a solid one.
    void Fill(const QPainterPath& path, bool patterned = false);
    void FillRect(const QRectF& bounds, bool patterned = false);
    // Stroking a path with a pen penWidth wide (0: one pixel).
    void Stroke(const QPainterPath& path, double penWidth);
    // Text of `glyphs` characters within the given bounds.
    void Text(const QRectF& bounds, int glyphs);

    int64_t Spent() const { return spent_; }
    int64_t Allowed() const { return allowed_; }

private:
    void charge(double pixels);
    double area(const QRectF& bounds) const;
    double spans(const QPainterPath& path, double margin, bool stroked) const;

    QRectF canvas_;
    int64_t fileBytes_ = 0;
    int64_t allowed_ = 0;
    int64_t spent_ = 0;
};
