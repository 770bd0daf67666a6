// Narrows the list of routines in the contents panel to the names that hold what is
// typed in the filter box; Enter goes to the first routine shown. Without the script
// the box stays hidden and the whole list is shown.
(function () {
  "use strict";
  var box = document.getElementById("filter");
  var list = document.getElementById("routines");
  var shown = document.getElementById("shown");
  if (!box || !list || !shown) return;
  var items = Array.prototype.slice.call(list.children);
  var names = items.map(function (item) {
    return item.firstElementChild.textContent.toUpperCase();
  });
  function narrow() {
    var wanted = box.value.trim().toUpperCase();
    var count = 0;
    for (var i = 0; i < items.length; i++) {
      var keep = wanted === "" || names[i].indexOf(wanted) !== -1;
      items[i].hidden = !keep;
      if (keep) count++;
    }
    shown.textContent = wanted === "" ? "" : count + " of " + items.length + " shown";
  }
  box.addEventListener("input", narrow);
  box.addEventListener("keydown", function (event) {
    if (event.key !== "Enter") return;
    for (var i = 0; i < items.length; i++) {
      var link = items[i].firstElementChild;
      if (!items[i].hidden && link.tagName === "A") {
        event.preventDefault();
        link.click();
        return;
      }
    }
  });
  box.hidden = false;
  narrow();
})();
