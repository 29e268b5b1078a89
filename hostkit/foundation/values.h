// Strings and lists as hostkit's own code makes and reads them.
#pragma once

#include <objc/runtime.h>

#include <string>
#include <vector>

namespace hk::detail {

id newString(const std::string& text);  // owned
// The text of an NSString; "" for none or for any other object.
const std::string& textOf(id string);

id newList(const std::vector<id>& items);   // owned; retains the items
id makeList(const std::vector<id>& items);  // autoreleased
const std::vector<id>& itemsOf(id list);    // empty for none

id newBoolean(bool value);  // owned NSNumber

void registerStrings();
void registerLists();
void registerNumbers();

}  // namespace hk::detail
