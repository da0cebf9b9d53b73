#pragma once

#include <string>
#include <string_view>

namespace quorin_command {

/// The text with the user information of every URL in it (RFC 3986, section 3.2.1) replaced by "***":
/// "http://user:password@host/" becomes "http://***@host/". What is hidden once stays as it is.
///
/// User information ends at the last "@" in front of the first "/", "?" or "#", blanks and line ends included, which is
/// what the URL layer takes it for. Where there is doubt, more is hidden: behind "http:" the slashes may be any number
/// and turned the wrong way; "//" that does not go on a path begins a URL without scheme; and a password may hold what
/// somebody forgot to escape ("/", "?", "#") when no port can be there.
///
/// All that leaves the program passes by here, in `displayable` what is for people, in `JsonWriter` what is for
/// programs.
std::string credentialsHidden(std::string_view text);

}  // namespace quorin_command
