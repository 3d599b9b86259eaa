# SPDX-License-Identifier: MIT
# Writes the service worker: the site's files, and a version made from their contents.
#   cmake -DSITE=<folder> -DFILES=<a;b;...> -DTEMPLATE=<sw.js.in> -DOUTPUT=<sw.js> -P service_worker.cmake
set(contents "")
set(list "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND list ", '${file}'")
endforeach()
string(SHA256 SITE_VERSION "${contents}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
set(SITE_FILES ${list})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
