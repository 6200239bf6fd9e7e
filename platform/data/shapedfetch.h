#pragma once

#include <memory>

namespace Brellin {

class Connection;
struct RecordsetData;
struct ShapeCommand;

// Runs every statement of a shaped command and relates each child level's rows to the rows
// of its parent in a chapter, as an SQL join on the two fields would: the child rows in the
// order of their keys, each parent row with the run of them that equals its key. Throws
// Failure.
std::shared_ptr<RecordsetData> fetchShapedRows(Connection &connection, const ShapeCommand &command);

} // namespace Brellin
