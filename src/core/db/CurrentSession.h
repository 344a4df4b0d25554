#pragma once

#include "db/Records.h"

namespace zeltra {

// The process-wide signed-in user (Current_User): the blank user (User{}) until
// the session is restored or a user signs in. Its LangId chooses the language
// of the repository's names; Store::createEmpty reads its UserId.
User& currentUser();

// The process-wide current store employee (Current_Employee): the empty store
// employee until one is loaded.
StoreEmployee& currentEmployee();

// Whether the signed-in user's secrets (the password and the token) are kept
// in the User row for the next start: "Remember me" at the sign-in. When not,
// the row keeps who signed in and the session lives only in this process
// until it ends or the token expires. True unless a sign-in said otherwise.
bool& rememberSignIn();

}  // namespace zeltra
