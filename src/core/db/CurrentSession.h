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

}  // namespace zeltra
