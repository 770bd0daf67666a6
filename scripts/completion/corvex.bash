# bash completion for corvex                                  -*- shell-script -*-
#
# Completes the options, the values of --cpi, --dialect, --print-as, --paper and
# --color, file names after -o, --output, --html, --pdf and --text=, folders after
# -I, --include-path, -Fi and -Fu, and Pascal sources (*.pas, *.pp, *.p, *.inc,
# *.lpr, *.dpr, *.lpi in any case, and directories) for FILE.
# Works with and without the bash-completion package.

_corvex_options='-b --batch --menu -o --output= --html= --pdf= --text --text= --color=
  -s --screen -p --print --print-as= --paper= --landscape --no-landscape --two-up --no-two-up
  --headings --no-headings --index-numbers --no-index-numbers
  --cross-index --no-cross-index --includes --no-includes --flow --no-flow
  --level-limit= --line-numbers --no-line-numbers --cpi= --upper --no-upper
  --hilite --no-hilite --variables --no-variables --structure --no-structure
  --start-page= --end-page= --heap= --dialect= -u --units --unit-path= -I --include-path= --html-dir= --recursive= --tags= --json= --gtags-filter
  --flow= --callers --no-callers --unused --no-unused --call-graph= -h --help -V --version'

# Adds the files (and directories) that start with $1 to COMPREPLY; with a
# second argument only the Pascal sources, projects and include files, in any case.
_corvex_files() {
  local cur=$1 pascal=${2:-} name
  local IFS=$'\n'
  compopt -o filenames 2>/dev/null
  for name in $(compgen -f -- "$cur"); do
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    if [[ -n $pascal ]]; then
      case ${name,,} in
        *.pas | *.pp | *.p | *.inc | *.lpr | *.dpr | *.lpi) ;;
        *) continue ;;
      esac
    fi
    COMPREPLY+=("$name")
  done
}

# Completes the value of an option written as --name=value; $1 is the option,
# $2 the value typed so far, $3 the text to put before each completion.
_corvex_value() {
  local option=$1 value=$2 prefix=$3 word
  case $option in
    --cpi)
      for word in $(compgen -W '10 12 17' -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --dialect)
      for word in $(compgen -W 'classic modern' -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --flow)
      for word in $(compgen -W 'full folded' -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --print-as)
      for word in $(compgen -W 'raw pdf' -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --paper)
      for word in $(compgen -W 'a4 letter' -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --unit-path | --include-path | --html-dir | --recursive)
      compopt -o dirnames 2>/dev/null
      for word in $(compgen -d -- "$value"); do
        COMPREPLY+=("$prefix$word")
      done
      ;;
    --output | --html | --pdf | --tags | --json | --call-graph)
      _corvex_files "$value"
      if [[ -n $prefix ]]; then
        local i
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=$prefix${COMPREPLY[i]}; done
      fi
      ;;
  esac
}

_corvex() {
  COMPREPLY=()
  local cword=$COMP_CWORD
  local cur=${COMP_WORDS[cword]} prev=${COMP_WORDS[cword - 1]:-} i

  # After "--" every word is a file to list.
  for ((i = 1; i < cword; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _corvex_files "$cur" pascal
      return 0
    fi
  done

  # With "=" among the word breaks (bash's default), --cpi=1 arrives as the
  # three words "--cpi", "=" and "1".
  if [[ $cur == = && $prev == --* ]]; then
    _corvex_value "$prev" "" ""
    return 0
  fi
  if [[ $prev == = ]] && ((cword >= 2)); then
    _corvex_value "${COMP_WORDS[cword - 2]}" "$cur" ""
    return 0
  fi
  # Without it the word is whole.
  if [[ $cur == --*=* ]]; then
    _corvex_value "${cur%%=*}" "${cur#*=}" "${cur%%=*}="
    return 0
  fi

  if [[ $prev == -I || $prev == --include-path || $prev == -Fi || $prev == -Fu ]]; then
    compopt -o dirnames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur"))
    return 0
  fi
  if [[ $prev == -o || $prev == --output || $prev == --html || $prev == --call-graph ]]; then
    _corvex_files "$cur"
    return 0
  fi

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$_corvex_options" -- "$cur"))
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
      compopt -o nospace 2>/dev/null
    fi
    return 0
  fi

  _corvex_files "$cur" pascal
  return 0
}

complete -F _corvex corvex
