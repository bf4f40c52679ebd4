#pragma once
// Where a file drag over a window is: the backend reports it and the page's
// drag events are named after it.

namespace vorlix {

enum class DragPhase { enter, over, drop, leave };

}  // namespace vorlix
