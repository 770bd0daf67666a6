#compdef corvex
# zsh completion for corvex: the options, their values, file names after the
# options that name an output, and Pascal sources, projects and include files
# (*.pas *.pp *.p *.inc *.lpr *.dpr *.lpi, in any case) for FILE.

local -a yesno
local name
for name in callers unused landscape two-up headings index-numbers cross-index includes flow line-numbers \
  upper hilite variables structure; do
  yesno+=("--${name}[turn ${name} on]" "--no-${name}[turn ${name} off]")
done

_arguments -s -S \
  '(-b --batch)'{-b,--batch}'[list FILE at once, without the menu]' \
  '--menu[the menu, also with an output named or in a pipe]' \
  '(-o --output)'{-o+,--output=}'[list to the disk file FILE]:file:_files' \
  '--html=[list to FILE as one HTML page]:file:_files' \
  '--pdf=[list to FILE as PDF]:file:_files' \
  '--text=-[list as text, to FILE or standard output]::file:_files' \
  '--color=[bold and underline in text as the terminal codes]:when:(always never auto)' \
  '(-s --screen)'{-s,--screen}'[list to standard output]' \
  '(-p --print)'{-p,--print}'[list to the printer command]' \
  '--print-as=[what the printer command gets]:format:(raw pdf)' \
  '--paper=[paper of a PDF]:size:(a4 letter)' \
  '--tags=[write a tags file for editors]:file:_files' \
  '--json=[write a JSON index of what the listing found]:file:_files' \
  '--gtags-filter[answer the Pascal plug-in of GNU Global]' \
  '--call-graph=[draw the call graph to FILE]:file:_files' \
  '--html-dir=[write the book as an HTML site in DIR]:folder:_files -/' \
  '*--recursive=[every Pascal file under DIR]:folder:_files -/' \
  '--level-limit=[deepest level of the flow diagram]:level (0-99)' \
  '--cpi=[characters per inch]:pitch:(10 12 17)' \
  '--start-page=[first page written]:page' \
  '--end-page=[last page written]:page' \
  '--heap=[memory for the tables, in 16-byte paragraphs]:paragraphs' \
  '--dialect=[the Pascal dialect]:dialect:(classic modern)' \
  '(-u --units)'{-u,--units}'[list FILE with the units its uses clauses name]' \
  '*--unit-path=[look for units in DIR too]:folder:_files -/' \
  '*'{-I+,--include-path=}'[a folder searched for include files]:folder:_files -/' \
  '(- *)'{-h,--help}'[show the help and exit]' \
  '(- *)'{-V,--version}'[show the version and exit]' \
  "${yesno[@]}" \
  '*:Pascal source:_files -g "*.(#i)(pas|pp|p|inc|lpr|dpr|lpi)(-.)"'
