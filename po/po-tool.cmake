# Extraction and merging of the "wavepkg" texts; po/CMakeLists.txt runs it as
#   cmake -DMODE=check|update -DSOURCE_DIR=... -DPO_DIR=... -DWORK_DIR=...
#         -DDOMAIN=wavepkg -DVERSION=... -DLANGUAGES=en,tr
#         -DXGETTEXT=... -DMSGMERGE=... -DMSGCMP=... [-DFATAL=ON] -P po-tool.cmake
#
# check:  extracts the marked texts into WORK_DIR and fails (or warns, with
#         FATAL off) when the committed template lacks one of them.
# update: rewrites the template from the sources (only when a text or its
#         place changed, not for a new date alone) and merges it into every
#         catalogue.
cmake_minimum_required(VERSION 3.18)

string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")
set(template ${PO_DIR}/${DOMAIN}.pot)

# Every interface text goes through _() (dgettext) or, where it is kept in a
# table and translated later, N_().
function(extract_texts out)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
  list(SORT sources)
  execute_process(
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_
            --add-comments=TRANSLATORS: --add-location=file --force-po
            --package-name=ondulo --package-version=${VERSION}
            "--copyright-holder=the Ondulo developers"
            --output=${out} ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE rc
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "xgettext failed:\n${err}")
  endif()
  # xgettext's header asks for a title and an author; give the title.
  file(READ ${out} text)
  string(REPLACE "# SOME DESCRIPTIVE TITLE." "# Interface texts of Ondulo, text domain wavepkg." text "${text}")
  string(REPLACE "# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.\n" "" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()

# The template without its creation date, to tell real changes from new dates.
function(read_without_date file out)
  if(EXISTS ${file})
    file(STRINGS ${file} lines REGEX "^[^\"]|^\"[^P]|^\"P[^O]")
  else()
    set(lines "")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
set(extracted ${WORK_DIR}/extracted.pot)
extract_texts(${extracted})

if(MODE STREQUAL "check")
  if(NOT EXISTS ${template})
    set(missing "po/${DOMAIN}.pot does not exist")
  else()
    # msgcmp fails when the extraction holds a text that the template lacks;
    # msgcomm then lists those texts: the ones found in only one of the two
    # files that are also in the extraction.
    execute_process(
      COMMAND ${MSGCMP} --no-fuzzy-matching --use-untranslated ${template} ${extracted}
      RESULT_VARIABLE rc
      OUTPUT_QUIET ERROR_QUIET)
    set(missing "")
    if(NOT rc EQUAL 0)
      get_filename_component(gettext_bin ${MSGCMP} DIRECTORY)
      find_program(MSGCOMM msgcomm HINTS ${gettext_bin} REQUIRED)
      set(only_one ${WORK_DIR}/only-in-one.pot)
      execute_process(
        COMMAND ${MSGCOMM} --unique --force-po --output-file=${only_one} ${template} ${extracted})
      execute_process(
        COMMAND ${MSGCOMM} --more-than=1 --no-location --force-po --output-file=- ${only_one} ${extracted}
        OUTPUT_VARIABLE listing)
      string(REGEX MATCHALL "\nmsgid [^\n]*(\n\"[^\n]*)*" ids "${listing}")
      foreach(id IN LISTS ids)
        string(STRIP "${id}" id)
        if(NOT id STREQUAL "msgid \"\"")
          string(APPEND missing "  ${id}\n")
        endif()
      endforeach()
      if(NOT missing)
        set(missing "  (msgcmp ${template} ${extracted} names them)\n")
      endif()
    endif()
  endif()
  if(missing)
    set(text "Marked texts are missing from po/${DOMAIN}.pot:\n${missing}\n"
             "Run `cmake --build <build> --target pot-update` and translate the new texts in po/*.po.")
    if(FATAL)
      message(FATAL_ERROR ${text})
    else()
      message(WARNING ${text})
    endif()
  endif()
elseif(MODE STREQUAL "update")
  read_without_date(${template} old)
  read_without_date(${extracted} new)
  if(NOT old STREQUAL new)
    file(COPY_FILE ${extracted} ${template})
    message(STATUS "Updated po/${DOMAIN}.pot")
  else()
    message(STATUS "po/${DOMAIN}.pot is up to date")
  endif()
  foreach(lang IN LISTS LANGUAGES)
    set(po ${PO_DIR}/${lang}.po)
    if(EXISTS ${po})
      execute_process(
        COMMAND ${MSGMERGE} --quiet --update --backup=none --previous ${po} ${template}
        RESULT_VARIABLE rc)
    else()
      find_program(MSGINIT msginit REQUIRED)
      execute_process(
        COMMAND ${MSGINIT} --no-translator --locale=${lang}.UTF-8 --input=${template} --output-file=${po}
        RESULT_VARIABLE rc)
    endif()
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Merging po/${DOMAIN}.pot into po/${lang}.po failed")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "MODE must be check or update")
endif()
