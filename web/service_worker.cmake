# Writes the service worker (sw.js) for the page's folder: its cache is named
# after the SHA-256 of the page's files, so that each build has its own.
#   cmake -DTEMPLATE=sw.js.in -DDIR=<page folder> -DFILES=index.html,... -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(joined "")
set(listed "\"./\"")
foreach(file IN LISTS FILES)
  file(SHA256 "${DIR}/${file}" digest)
  string(APPEND joined "${file} ${digest}\n")
  string(APPEND listed ", \"${file}\"")
endforeach()
string(SHA256 PAGE_HASH "${joined}")
string(SUBSTRING "${PAGE_HASH}" 0 16 PAGE_HASH)
set(PAGE_FILES "${listed}")
configure_file("${TEMPLATE}" "${DIR}/sw.js" @ONLY)
