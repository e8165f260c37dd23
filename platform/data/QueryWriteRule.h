#pragma once

#include <functional>

class QueryDataSet;

// A rule a program installs once for the tables it writes: every
// QueryDataSet with an update table runs it on each record it posts, after
// the beforePost callbacks and before the record is stored, while the record
// is still in edit or insert (fields read and take its values; oldValue is
// the stored row). Throwing refuses the post and stores nothing. Its own
// rules for its tables (a sent row marked for sending, a number kept within
// its column) then need no screen to remember them. An empty rule removes it.
using QueryWriteRule = std::function<void(QueryDataSet &dataSet)>;
void SetQueryWriteRule(QueryWriteRule rule);
