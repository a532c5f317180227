// What ApplyAccountLine hands on to ApplyUserName and WriteDialUpProfile, as recorded by the
// host build's stand-ins for those two (user_name_stub.cpp).
#pragma once

#include "applier.h"

// The longest user name: a piece of 255 characters less the key "username=".
constexpr size_t MaxUserNameLength = TextMaxLength - 9;

struct UserNameCalls {
    int applied;                   // ApplyUserName calls
    int profiles;                  // WriteDialUpProfile calls
    char lastName[TextBufferSize]; // the user name of the latest ApplyUserName call
};
extern UserNameCalls userNameCalls;
