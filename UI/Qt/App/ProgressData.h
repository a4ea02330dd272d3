#pragma once

namespace quillo {

// What the remaining-time estimate of a progress display remembers between two reports. Times are
// seconds of one clock, whichever the display was given.
struct ProgressData {
    ProgressData() = default;
    explicit ProgressData(double now) : actionStarted(now), lastUpdateTime(now), ancorTime(now) {}

    // The last report in 0..1; -1 before the first.
    float progress = -1.0f;
    double actionStarted = 0.0;
    // When the remaining-time text was last rebuilt.
    double lastUpdateTime = 0.0;
    // The sample the speed is measured from.
    double ancorTime = 0.0;
    float ancorValue = 0.0f;
    // The speed, in progress per second, when the sample last moved.
    float lastSpeed = 0.0f;
    // Estimate from the measured speed rather than from the average since the start.
    bool bRemainingTimeDynamic = false;
};

} // namespace quillo
