#pragma once

// The window's event service for long passes: the queue is serviced at most once every
// kEventPaceMs, so the window repaints at screen pace rather than once per file, and input still
// reaches it within a frame.
void ServiceWindowEvents();
inline constexpr int kEventPaceMs = 16;
