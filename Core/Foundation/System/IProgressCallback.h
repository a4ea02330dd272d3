#pragma once

namespace zelkcore {

// The progress sink of a long operation. The range is the part of the whole (0 to 1) that the
// callee may report in: a caller that splits its work into steps narrows it around each step and
// sets it back afterwards.
class IProgressCallback {
public:
    virtual ~IProgressCallback() = default;
    // Reports a progress value within the range; true asks the operation to stop.
    virtual bool shouldCancelWhileSetProgress(float progress) = 0;
    virtual bool wasCancelled() = 0;

    float m_progressStart = 0.0f;
    float m_progressEnd = 1.0f;
};

} // namespace zelkcore
