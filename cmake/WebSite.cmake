# Finishes the browser build's site folder: copies the page and its script, writes the manifest
# and the service worker. The worker's cache is named by a hash of every file it serves, so a new
# build replaces the cache of the old one, and the page never mixes files of two builds.
#   cmake -DSOURCE=web/site -DSITE=<build>/site -DVERSION=<x.y.z> -P WebSite.cmake
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*)
list(REMOVE_ITEM pages sw.js.in manifest.webmanifest.in)
foreach(page IN LISTS pages)
  configure_file(${SOURCE}/${page} ${SITE}/${page} COPYONLY)
endforeach()
configure_file(${SOURCE}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)

set(served ${pages} manifest.webmanifest talvrix.js talvrix.wasm talvrix.data icon-192.png icon-512.png)
list(SORT served)
set(digest "")
set(list "")
foreach(file IN LISTS served)
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "the site lacks ${file}")
  endif()
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND digest "${file} ${hash}\n")
  string(APPEND list "  \"./${file}\",\n")
endforeach()
string(SHA256 CACHE_VERSION "${digest}")
string(SUBSTRING ${CACHE_VERSION} 0 16 CACHE_VERSION)
set(SITE_FILES "${list}")
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
file(WRITE ${SITE}/build.txt "talvrix ${VERSION} ${CACHE_VERSION}\n")
