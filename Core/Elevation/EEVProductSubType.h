#pragma once

namespace zelkcore {

// What an elevation can show of a product, as bits: openings, wall panels and niches (common);
// furniture and what groups hold, cut by the visible slice (sliced); columns and blocks standing
// free (permanently sliced). Each bit has a pasteboard type that tells a paste target what a copy
// holds without reading the documents.
enum EEVProductSubType : int {
    EEVPST_None = 0,
    EEVPST_Common = 1,
    EEVPST_Sliced = 2,
    EEVPST_PermanentSliced = 4,
    EEVPST_All = 7,
};

// The pasteboard type of one bit; null for anything else.
inline const char* pasteboardTypeOf(EEVProductSubType bit) {
    switch (bit) {
    case EEVPST_Common: return "com.vantrelsoft.quillo.EVCommon";
    case EEVPST_Sliced: return "com.vantrelsoft.quillo.EVSliced";
    case EEVPST_PermanentSliced: return "com.vantrelsoft.quillo.EVPermanentSliced";
    default: return nullptr;
    }
}

} // namespace zelkcore
