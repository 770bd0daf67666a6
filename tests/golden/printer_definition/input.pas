program Codes;
begin
	writeln('begin'); { end }
  if x then x := 0 else x := 1;
end.
