#pragma once
// The signed-in user's rights as the services check them, before they write anything.

namespace vx {

// "Access Denied" (a DbError) unless the signed-in user has the delete right (gCanDelete):
// deletes, relieves and cancellations.
void requireDeleteRight();

// "Access Denied" (a DbError) unless the signed-in user has the edit right (gCanEdit).
void requireEditRight();

} // namespace vx
