#pragma once

class QMdiArea;

// Each child window of an MDI area keeps its focus where the user left it.
// While a child is hidden behind another (a maximised window in front, its
// tab left) Qt moves its focus along its hidden controls; given back, the
// child gets the focus again on the control the user was in, its exit step
// still to come (a value typed there is judged when the user leaves it, or by
// a save first).
namespace QNMdiFocus {

// For the life of `area`.
void Keep(QMdiArea &area);

} // namespace QNMdiFocus
