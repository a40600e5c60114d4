/*
 * Both choices rest on the offer's flags alone, not on the clipboard itself.
 */
#include "ClipboardChoice.h"

TClipboardRoad ClipboardRoad(const TClipboardOffer& offer) {
    // A bitmap from X falls through to the PNG test.
    if (offer.Bitmap && !offer.BitmapFromX) return TClipboardRoad::Bitmap;
    if (offer.Png) return TClipboardRoad::Png;
    return TClipboardRoad::None;
}

TNoPictureAnswer AnswerWithoutPicture(const TClipboardOffer& offer, bool silent) {
    if (offer.Bitmap) return TNoPictureAnswer::Unsupported;
    return silent ? TNoPictureAnswer::Nothing : TNoPictureAnswer::Alert;
}
