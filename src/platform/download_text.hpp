#pragma once
// The words the download strip shows, kept apart from the toolkit so they
// can be checked on their own.
#include <cstdint>
#include <string>

namespace vorlix::platform {

// A size as the desktop writes it: decimal units, one decimal place from
// kB up ("912 bytes", "1.5 kB", "52.4 MB").
std::string byte_size_text(std::uint64_t bytes);

// "3.1 MB of 52.4 MB (5 %)" when the size is known (`total` > 0), else
// "3.1 MB". The per cent never reads 100 before the download has ended.
std::string download_progress_text(std::uint64_t received, std::uint64_t total);

// The question asked before quitting while `running` downloads run.
std::string quit_with_downloads_question(std::size_t running);

}  // namespace vorlix::platform
