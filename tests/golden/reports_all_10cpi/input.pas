program Demo;
var
  Total, X: integer;
procedure Show(N: integer); forward;
function Twice(A: integer): integer;
var X: integer;
begin
  X := A + A;
  Twice := X
end;
procedure Count(N: integer);
  procedure Step;
  begin
    Show(N)
  end;
begin
  Step;
  Total := Twice(N)
end;
procedure Show(N: integer);
begin
  writeln(N, Total)
end;
begin
  X := 2;
  Count(X);
  Show(X);
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  X := X + 1;
  Count(Total)
end.
