// The save-parameter block filled from an image's parameters, its remembered choices
// applied to an image, and the view options a new view gets.
#include "app/batch/batch_dialog.h"
#include "app/image_window/image_window.h"
#include "app/main_window/main_window.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/kit/image_kit.h"

#include <algorithm>

void Tform1::saveparams(tsaveparams& block)
{
    if (Tchild* image = imageWindowOf(ActiveMDIChild()))
        block.TakeFrom(image->imageKit->IOParams());
}

void Tform1::saveparamsautoform(tsaveparams& block) { block.TakeFrom(autoform()->imageKit->Params()); }

namespace {

using TApplyBlock = void (tsaveparams::*)(TIOParamsVals&, const std::function<bool()>&) const;

void applyBlock(Tchild* image, const tsaveparams& b, TApplyBlock apply)
{
    if (!image)
        return;
    TIOParamsVals& params = image->imageKit->IOParams();
    const TBitmap* bitmap = image->imageKit->Bitmap();
    (b.*apply)(params, [&params, bitmap] { return bitmap && TiffStartsBlackAndWhite(params, *bitmap); });
}

}  // namespace

void Tform1::assignparams(const tsaveparams& b)
{
    applyBlock(imageWindowOf(ActiveMDIChild()), b, &tsaveparams::ApplyChoicesTo);
}

void Tform1::assignSaveAsParams(const tsaveparams& b)
{
    applyBlock(imageWindowOf(ActiveMDIChild()), b, &tsaveparams::StartSaveAs);
}

void Tform1::applyViewOptions(Tchild* image)
{
    image->imageKit->SetDelayZoomFilter(options.DelayZoomFilter != 0);
    image->imageKit->SetDoubleBuffer(options.DoubleBuffer != 0);
    image->imageKit->SetZoomFilter(TResampleFilter(std::min<int>(options.ZoomFilter, rfMitchell)));
}
