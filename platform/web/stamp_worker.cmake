# Writes the page's service worker with the version of this build of the page, a digest of its
# files, so that a visitor's stored copy is replaced when the page changes and only then.
#   cmake -DWORKER=IN -DOUT=OUT -DFILES="a;b;..." -P stamp_worker.cmake
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
configure_file(${WORKER} ${OUT} @ONLY)
