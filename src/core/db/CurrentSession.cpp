/*
 * Holds the session's state in function-local statics returned by reference, so a caller's
 * assignment changes it everywhere.
 */
#include "db/CurrentSession.h"

namespace zeltra {

User& currentUser() {
    static User user;
    return user;
}

StoreEmployee& currentEmployee() {
    static StoreEmployee employee = StoreEmployee::createEmpty();
    return employee;
}

bool& rememberSignIn() {
    static bool remember = true;
    return remember;
}

}  // namespace zeltra
