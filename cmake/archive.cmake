# Packs files into an archive that has the same bytes whenever and by whomever
# it is made: its members sorted, every one dated SOURCE_DATE_EPOCH (the time
# of now when it is not set), read-write for the owner and read-only for the
# rest, without owners, in UTC.
#   cmake -DOUTPUT=x.zip|x.tar.gz -DDIR=<folder> -DFILES=a,b,... -DPREFIX=<top folder> -P archive.cmake
# FILES are paths relative to DIR; they are packed under PREFIX/.
string(REPLACE "," ";" FILES "${FILES}")
list(SORT FILES)
string(TIMESTAMP epoch "%s" UTC) # SOURCE_DATE_EPOCH itself, where it is set
get_filename_component(output "${OUTPUT}" ABSOLUTE)
set(stage "${output}.stage")
file(REMOVE_RECURSE "${stage}")
set(members)
foreach(file IN LISTS FILES)
  get_filename_component(folder "${stage}/${PREFIX}/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${DIR}/${file}" "${stage}/${PREFIX}/${file}")
  file(CHMOD "${stage}/${PREFIX}/${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND members "${PREFIX}/${file}")
endforeach()
execute_process(COMMAND touch --no-dereference --date=@${epoch} ${members}
  WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${output}")
if(output MATCHES "\\.zip$")
  # -X: no owners and no extra times; zip writes its times in local time.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -D -q -9 "${output}" ${members}
    WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
elseif(output MATCHES "\\.tar\\.gz$")
  execute_process(COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                              --mtime=@${epoch} --mode=u=rwX,go=rX --no-recursion ${members}
                  COMMAND gzip -9 --no-name
    WORKING_DIRECTORY "${stage}" OUTPUT_FILE "${output}" COMMAND_ERROR_IS_FATAL ANY)
else()
  message(FATAL_ERROR "archive.cmake: no format for ${OUTPUT}")
endif()
file(REMOVE_RECURSE "${stage}")
