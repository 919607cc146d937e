// The one tolerance the clock's comparisons share.
#pragma once

namespace engine {

// Frame times are sums of 1/60 s and drift from exact decimal durations by far less than this;
// an action, schedule or fade within it of its end has reached it.
constexpr double kTimeTolerance = 1e-6;

}  // namespace engine
