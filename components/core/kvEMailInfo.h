#pragma once

#include <string>
#include <vector>

// Where a saved copy would be mailed. The component only holds it: nothing here sends mail.
struct TkvEMailInfo {
  std::string Host;
  std::string UserID;
  std::string Password;
  std::string FromAddress;
  std::vector<std::string> Recipients;
  std::vector<std::string> CCList;
  std::vector<std::string> BCCList;
  std::string Subject;
  std::vector<std::string> Body;
};
