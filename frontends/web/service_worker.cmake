# SPDX-License-Identifier: MIT
# Writes the service worker: the site's files with their SHA-256, and a version made from them.
# The page itself is kept as './', the address it is opened by.
#   cmake -DSITE=<folder> -DFILES=<a;b;...> -DTEMPLATE=<sw.js.in> -DOUTPUT=<sw.js> -P service_worker.cmake
set(contents "")
set(list "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  set(address ${file})
  if(file STREQUAL "index.html")
    set(address "./")
  endif()
  if(NOT list STREQUAL "")
    string(APPEND list ",\n  ")
  endif()
  string(APPEND list "'${address}': '${hash}'")
endforeach()
string(SHA256 SITE_VERSION "${contents}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
set(SITE_FILES ${list})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
