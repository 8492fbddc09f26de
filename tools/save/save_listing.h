#pragma once
// The saved variable records of a file's content as text, for people who
// inspect save games: each record's offset and shape, then every element's
// tag and value, strings shown in UTF-8.
#include <cstdint>
#include <span>
#include <string>

namespace korvex::tools {

struct RecordListing {
    std::string text;
    bool complete = false;  // the whole content was records
};

// Lists records from the start of `content` until its end, or until
// something that is not a record the engine would load (named in the text).
RecordListing listRecords(std::span<const std::uint8_t> content);

}  // namespace korvex::tools
