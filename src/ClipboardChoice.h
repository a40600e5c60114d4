// Which of the clipboard's pictures the program takes, and what it answers
// when it finds none it can take. Under Wine a Linux program's image/bmp
// reaches Windows programs as a bitmap that Wine's bridge to the X clipboard
// made by reading as far as the file's header claims, past the file's end
// if it lies, so neither the program nor the system can tell its pixels
// from whatever lay in Wine's memory after the file. Such a bitmap is never
// taken; a PNG offered beside it (as a screenshot tool or an image editor
// offers one) is, since every byte of a PNG is checked when it is decoded.
#pragma once

struct TClipboardOffer {
    bool Bitmap = false;      // a bitmap (CF_BITMAP) is announced
    bool BitmapFromX = false; // ... made by Wine's bridge from an X program's data
    bool Png = false;         // the registered format "PNG" is announced
};

enum class TClipboardRoad { Bitmap, Png, None };

// A bitmap that can be checked first, then a PNG, else none.
TClipboardRoad ClipboardRoad(const TClipboardOffer& offer);

enum class TNoPictureAnswer {
    Nothing,     // the silent look at start-up
    Alert,       // "no bitmap on the clipboard"
    Unsupported, // the clipboard announces a bitmap and hands out none we can take
};

// The answer when the road taken gave no picture (none, or a PNG that could
// not be decoded). A bitmap that was announced and not taken is the error
// of a clipboard that hands out none, at start-up too, as for a bitmap whose
// block lies; without one, the alert on request and silence at start-up.
TNoPictureAnswer AnswerWithoutPicture(const TClipboardOffer& offer, bool silent);
