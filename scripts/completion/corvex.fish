# fish completion for corvex: the options, their values, file names after the
# options that name an output, and Pascal sources, projects and include files
# (*.pas *.pp *.p *.inc *.lpr *.dpr *.lpi, in any case) for FILE.

function __corvex_sources
    set -l token (commandline -ct)
    for name in $token*
        if test -d $name
            echo $name/
        else
            switch (string lower -- $name)
                case '*.pas' '*.pp' '*.p' '*.inc' '*.lpr' '*.dpr' '*.lpi'
                    echo $name
            end
        end
    end
end

complete -c corvex -f -a '(__corvex_sources)'
complete -c corvex -s b -l batch -d 'list FILE at once, without the menu'
complete -c corvex -l menu -d 'the menu, also with an output named or in a pipe'
complete -c corvex -s o -l output -r -F -d 'list to the disk file FILE'
complete -c corvex -l html -r -F -d 'list to FILE as one HTML page'
complete -c corvex -l pdf -r -F -d 'list to FILE as PDF'
complete -c corvex -l text -F -d 'list as text, to FILE (--text=FILE) or standard output'
complete -c corvex -l color -x -a 'always never auto' -d 'bold and underline in text as the terminal codes'
complete -c corvex -s s -l screen -d 'list to standard output'
complete -c corvex -s p -l print -d 'list to the printer command'
complete -c corvex -l print-as -x -a 'raw pdf' -d 'what the printer command gets'
complete -c corvex -l paper -x -a 'a4 letter' -d 'paper of a PDF'
complete -c corvex -l tags -r -F -d 'write a tags file for editors'
complete -c corvex -l json -r -F -d 'write a JSON index of what the listing found'
complete -c corvex -l gtags-filter -d 'answer the Pascal plug-in of GNU Global'
complete -c corvex -l call-graph -r -F -d 'draw the call graph to FILE'
complete -c corvex -l html-dir -x -a '(__fish_complete_directories)' -d 'write the book as an HTML site in DIR'
complete -c corvex -l recursive -x -a '(__fish_complete_directories)' -d 'every Pascal file under DIR'
complete -c corvex -l level-limit -x -d 'deepest level of the flow diagram (0 to 99)'
complete -c corvex -l cpi -x -a '10 12 17' -d 'characters per inch'
complete -c corvex -l start-page -x -d 'first page written'
complete -c corvex -l end-page -x -d 'last page written'
complete -c corvex -l heap -x -d 'memory for the tables, in 16-byte paragraphs'
complete -c corvex -l dialect -x -a 'classic modern' -d 'the Pascal dialect'
complete -c corvex -s u -l units -d 'list FILE with the units its uses clauses name'
complete -c corvex -l unit-path -x -a '(__fish_complete_directories)' -d 'look for units in DIR too'
complete -c corvex -s I -l include-path -x -a '(__fish_complete_directories)' -d 'a folder searched for include files'
complete -c corvex -s h -l help -d 'show the help and exit'
complete -c corvex -s V -l version -d 'show the version and exit'
for name in callers unused landscape two-up headings index-numbers cross-index includes flow line-numbers upper hilite variables structure
    complete -c corvex -l $name -d "turn $name on"
    complete -c corvex -l no-$name -d "turn $name off"
end
