# Encodes the demo pack's generated WAV sounds under the names the game plays, at build time.
#
#   cmake -DWAV_DIR=... -DOUTPUT_DIR=... -DENCODER=/path/to/oggenc -P tools/make_demo_assets_sounds.cmake
#
# Every WAV_DIR/<name>.wav becomes OUTPUT_DIR/<name>.mp3, the file name the game asks for. The
# encoder writes Ogg Vorbis data, which the desktop's sound library recognises by its content
# whatever the file is called. Without an encoder no sound is written: the game then logs each
# missing sound once and plays on in silence.
if(NOT ENCODER)
    message(STATUS "demo pack: no Ogg Vorbis encoder (oggenc, package vorbis-tools); sounds skipped")
    return()
endif()
file(GLOB wavs "${WAV_DIR}/*.wav")
foreach(wav ${wavs})
    get_filename_component(name ${wav} NAME_WE)
    execute_process(COMMAND "${ENCODER}" --quiet --quality=2 -o "${OUTPUT_DIR}/${name}.mp3" "${wav}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(WARNING "demo pack: encoding ${wav} failed (${rc}); that sound is skipped")
    endif()
endforeach()
