#pragma once
// The desktop's light or dark appearance: what the configuration asks for,
// what the backend reports and sets, and what the page reads.

namespace vorlix {

enum class Theme { light, dark };

}  // namespace vorlix
