#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp4boxes {

// Inserts one "uuid" box as the first child of a movie's first track ("moov.trak"), once. Every
// other box is kept byte for byte; the sizes of the track and the movie box grow by the new box,
// and when the movie box precedes media data every chunk offset that points past it moves by the
// same amount (a 32-bit table whose offsets no longer fit becomes a 64-bit one).
class TrackBoxInserter {
public:
    enum class Result {
        kInserted,
        kAlreadyPresent, // the first track already holds a "uuid" box of that extended type
        kNoTrack,        // the movie box holds no track: nothing to mark
        kDamaged,        // the structure is cut short, inconsistent or not a movie: left untouched
        kFailed,         // the file could not be read or written: left untouched
    };

    TrackBoxInserter(const uint8_t (&extendedType)[16], std::string payload);

    // The edit of a whole movie in memory; `out` is the edited movie for kInserted only.
    Result insertInto(const std::vector<uint8_t>& movie, std::vector<uint8_t>& out);
    // Edits the movie file through a temporary file beside it that is renamed over it, so that any
    // failure leaves the file as it was. Only the movie box is read into memory.
    Result insertIntoFile(const std::string& path);

    const std::string& getError() const { return m_error; }

    // The rewrite of the movie box alone, which starts at `moovOffset` of its file.
    Result rewriteMovieBox(const uint8_t* moov, size_t size, uint64_t moovOffset, std::vector<uint8_t>& out);

private:
    uint8_t m_extendedType[16];
    std::string m_payload;
    std::string m_error;
};

} // namespace mp4boxes
